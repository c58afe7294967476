lwmfileheader 768
lwmcellid        16, 400, 120
LWMPoly3 1, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   1,   6,   0
 


