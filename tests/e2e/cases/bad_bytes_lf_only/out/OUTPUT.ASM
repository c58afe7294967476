lwmfileheader 768, 2 ; version
lwmcellid        16, 400, 120
LWMPoly3 1, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   7,   8,   0
 



