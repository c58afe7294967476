; head comment
; between points
    LWMPoly3 3, 1, 0,  100, 0, 356, 0
 
      LWMPoint3   25,   44,   200
      LWMPoint3   26,   45,   0
      LWMPoint3   27,   46,   100
 


  copied line ; with comment
 ;x

