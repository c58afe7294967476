LWMPoly3 1, 1, 0,  10, 0, 266, 0
 
      LWMPoint3   1,   2,   10
 


; inside
