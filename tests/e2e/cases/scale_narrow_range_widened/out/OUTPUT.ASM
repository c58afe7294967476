LWMPoly3 4, 1, 0,  120, 0, 376, 0
 
      LWMPoint3   1,   2,   0
      LWMPoint3   3,   4,   220
      LWMPoint3   5,   6,   80
      LWMPoint3   7,   8,   130
 



