lwmfileheader 768, 2
lwmcellid        16, 400, 120

LWMPoly3 2, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   10,   2,   0
      LWMPoint3   3,   4,   0
 


tail

