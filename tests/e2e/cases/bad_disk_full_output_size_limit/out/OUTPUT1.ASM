; scaled again
lwmfileheader 768, 2
LWMPoly3 2, 1, 0,  100, 0, 356, 0
 
      LWMPoint3   1,   2,   0
      LWMPoint3   3,   4,   200
 


; note 00 of a source long enough to fill the little disk
; note 01 of a source long enough to fill the little disk
; note 02 of a source long enough to fill the little disk
; note 03 of a source long enough to fill the little disk
; note 04 of a source long enough to fill the little disk
; note 05 of a source long enough to fill the little disk
; note 06 of a source long enough to fill the little disk
; note 07 of a source long enough to fill the little disk
; note 08 of a source long enough to fill the little disk
; note 09 of a source long enough to fill the little disk
; note 10 of a source long enough to fill the little disk
; note 11 of a source long enough to fill the little disk
; note 12 of a source long enough to fill the little disk
; note 13 of a source long enough to fill the little disk
; note 14 of a source long enough to fill the little disk
; note 15 of a source long enough to fill the little disk
; note 16 of a source long enough to fill the little disk
; note 17 of a source long enough to fill the litt