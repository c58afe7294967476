lwmcellid        16, 400, 120
LWMPoly3 1, 1, 0, -30595, 0, 27699, 0
 
      LWMPoint3   64,   64,   238
 


LWMDATAAREADRAWPOLYGONS 1, 0, 0, 12, 7
LWMPoly3 1, 1, 0, -30595, 0, 27699, 0
 
      LWMPoint3   64,   64,   188
 


lwmdataareadrawpolygons 1, 0, 5
LWMPoly3 1, 1, 0, -30595, 0, 27699, 0
 
      LWMPoint3   64,   64,   188
 


lwmdataareadrawpolygons 1, 0, 0, 3, 4 ; area
LWMPoly3 1, 1, 0, -30595, 0, 27699, 0
 
      LWMPoint3   64,   64,   10
 


lwmdataareadrawpolygons 1,2,3,20,25,9
LWMPoly3 1, 1, 0, -30595, 0, 27699, 0
 
      LWMPoint3   64,   64,   58
 


lwmdataareadrawpolygons, 1, 0, 0, 30, 31
LWMPoly3 1, 1, 0, -30595, 0, 27699, 0
 
      LWMPoint3   64,   64,   255
 


lwmdataareadrawpolygons 1,, 0, 0, 9, 10
LWMPoly3 1, 1, 0, -30595, 0, 27699, 0
 
      LWMPoint3   64,   64,   129
 


  x lwmDataAreaDrawPolygons 1, 0, 0, 2.5, 6
LWMPoly3 1, 1, 0, -30595, 0, 27699, 0
 
      LWMPoint3   64,   64,   0
 


LWMPoly3 1, 1, 0, -30595, 0, 27699, 0
 
      LWMPoint3   64,   64,   0
 



