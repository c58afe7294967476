LWMPoly3 1, 1, 0,  11, 0, 267, 0
 
      LWMPoint3   1,   2,   9
 


