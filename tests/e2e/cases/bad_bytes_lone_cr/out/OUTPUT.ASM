lwmfileheader 768, 2
lwmcellid        16, 400, 120
a

b
LWMPoly3 1, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   7,   8,   0
 



