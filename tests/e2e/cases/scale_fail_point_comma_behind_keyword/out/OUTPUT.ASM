LWMPoly3 1, 1, 0,  4, 0, 260, 0
 
      LWMPoint3   1,   2,   16
 


