lwmcellid        16, 400, 120
lwmdataareadrawpolygons 1, 0, 0, 21, 4
LWMPoly3 2, 1, 0, -13925, 0,-13669, 0
 
      LWMPoint3   1,   1,   0
      LWMPoint3   1,   1,   255
 



