LWMPoly3 1, 1, 0,  0, 0, 256, 0
 
      LWMPoint3   1,   2,   20
 


; kept
; also kept
