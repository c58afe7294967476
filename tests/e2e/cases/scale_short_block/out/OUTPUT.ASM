    LWMPoly3 3, 1, 0,  100, 0, 400, 0
 
      LWMPoint3   1,   2,   0
      LWMPoint3   3,   4,   85
      LWMPoint3   5,   6,   170
 

      LWMPoint3   7,   8,   400
      LWMPoint3   9,   10,   250


