lwmfileheader 768, 2
lwmdataareadrawpolygons 1, 0, 0, 0, 0
LWMPoly3 2, 1, 0,  0, 0, 1500, 0
 
      LWMPoint3   1,   1,   0
      LWMPoint3   1,   10,   255
 



