LWMPoly3 6, 1, 0,  0, 0, 1000, 0
 
      LWMPoint3   1,   1,   0
      LWMPoint3   2,   2,   128
      LWMPoint3   3,   3,   255
      LWMPoint3   4,   4,   255
      LWMPoint3   5,   5,   1
      LWMPoint3   6,   6,   0
 



