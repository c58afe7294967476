; typical source of cell 400/120
lwmfileheader 768, 2, 0 ; version
lwmcellid        16, 400, 120

lwmdataareadrawpolygons 1, 0, 0, 3, 4
    LWMPoly3 4, 1, 0, -29295, 0,-13947, 0
 
      LWMPoint3   10,   20,   0
      LWMPoint3   200,   20,   59
      LWMPoint3   200,   180,   59
      LWMPoint3   10,   180,   0
 



lwmdataareadrawpolygons 1, 0, 0, 20, 25
    LWMPoly3ex 3, 0, 0, -29295, 0,-13947, 0
 
      LWMPoint3   1,   1,   183
      LWMPoint3   256,   1,   255
      LWMPoint3   128,   256,   221
 



