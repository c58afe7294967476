; source without polygons
;; note
;
lwmFileHeader 768, 2 ; first
lwmfileheader 17680, 513
lwmfileheader 1, 2
LWMFILEHEADER 768 513
768 lwmfileheader 1
lwmfileheader 1 ; 513
xlwmfileheaderx 7685
lwmfileheader 768, lwmpoly2 1, 1, 0, 0
lwmcellid        16, 400, 120
note 513
  

 ;x
lwmpoint 3, 4
	lwmpoint 5, 6 ; outside any block
; end

