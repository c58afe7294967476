; no heights
lwmfileheader 768
lwmcellid        16, 401, 116
    LWMPoly3 3, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   1,   10,   0
      LWMPoint3   20,   30,   0
      LWMPoint3   40,   1,   0
 


lwmdataareadrawpolygons 1, 0, 0, 31, 31
    LWMPoly3ex 2, 0, 0,  0, 0, 0, 0
 
      LWMPoint3   256,   256,   0
      LWMPoint3   255,   1,   0
 



