; cell 400, 120 lies in one tile
lwmfileheader 768, 2
lwmcellid       16, 400, 120
lwmdataareadrawpolygons 1, 0, 0, 0, 0
LWMPoly3 2, 1, 0,  22735, 0, 25036, 0
 
      LWMPoint3   1,   1,   0
      LWMPoint3   128,   64,   255
 



