LWMPoly3 1, 1, 0,  5, 0, 5, 0
 
      LWMPoint3   1,   2,   0
 



