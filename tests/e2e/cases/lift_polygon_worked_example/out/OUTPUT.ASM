lwmcellid        16, 400, 120
lwmdataareadrawpolygons 1, 0, 0, 12, 7
; inner note
    LWMPoly3ex 3, 1, 0,  120, 0, 376, 0
 
      LWMPoint3   1,   20,   15
      LWMPoint3   30,   1,   0
      LWMPoint3   45,   50,   30
 



