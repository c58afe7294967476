lwmfileheader 768, 2
lwmcellid        16, 400, 120
LWMPoly3 4, 1, 0,  0, 0, 25026, 0
 
      LWMPoint3   1,   1,   232
      LWMPoint3   128,   256,   255
      LWMPoint3   128,   1,   2
      LWMPoint3   256,   1,   0
 



