lwmcellid        16, 400, 120
lwmdataareadrawpolygons 1, 0, 0, 12, 7
lwmdataareadrawpolygons 1, 0, 0
LWMPoly3 1, 1, 0,  11123, 0, 11123, 0
 
      LWMPoint3   1,   1,   0
 



