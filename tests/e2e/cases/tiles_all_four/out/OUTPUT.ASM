lwmfileheader 768, 2
lwmcellid       16, 401, 116
lwmdataareadrawpolygons 1, 0, 0, 0, 0
LWMPoly3 1, 1, 0, -29946, 0, 3333, 0
 
      LWMPoint3   1,   1,   0
 


lwmdataareadrawpolygons 1, 0, 0, 12, 7
LWMPoly3 1, 1, 0, -29946, 0, 3333, 0
 
      LWMPoint3   120,   45,   238
 


lwmdataareadrawpolygons 1, 0, 0, 0, 25
LWMPoly3 1, 1, 0, -29946, 0, 3333, 0
 
      LWMPoint3   1,   45,   247
 


lwmdataareadrawpolygons 1, 0, 0, 30, 30
LWMPoly3 1, 1, 0, -29946, 0, 3333, 0
 
      LWMPoint3   200,   10,   255
 



