LWMPoly3 2, 1, 0,  500, 0, 500, 0
 
      LWMPoint3   1,   2,   0
      LWMPoint3   3,   4,   0
 


LWMPoly3 1, 1, 0,  500, 0, 500, 0
 
      LWMPoint3   5,   6,   0
 



