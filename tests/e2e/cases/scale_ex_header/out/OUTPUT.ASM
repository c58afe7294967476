  LWMPoly3EX 4, 2, 0,  10, 0, 266, 0
 
      LWMPoint3   1,   2,   0
      LWMPoint3   3,   4,   89
      LWMPoint3   5,   6,   40
      LWMPoint3   7,   8,   10
 



