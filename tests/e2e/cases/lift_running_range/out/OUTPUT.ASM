lwmcellid        16, 400, 120
LWMPoly3 2, 1, 0,  100, 0, 356, 0
 
      LWMPoint3   1,   1,   0
      LWMPoint3   256,   256,   100
 


LWMPoly3 2, 1, 0,  100, 0, 356, 0
 
      LWMPoint3   128,   1,   50
      LWMPoint3   1,   128,   80
 



