; lakes, scaled again
lwmfileheader 768, 2
lwmcellid        16, 400, 120
lwmdataareadrawpolygons 1, 0, 0, 3, 4
    LWMPoly3 2, 1, 0,  300, 0, 812, 0
 
      LWMPoint3   10,   20,   0
      LWMPoint3   30,   40,   127
 


    LWMPoly3EX 3, 0, 0,  300, 0, 812, 0
 
      LWMPoint3   50,   60,   255
      LWMPoint3   70,   80,   0
      LWMPoint3   90,   100,   200
 



