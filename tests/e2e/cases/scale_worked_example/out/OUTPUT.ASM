    LWMPoly3 3, 1, 0,  150, 0, 420, 0
 
      LWMPoint3   17,   40,   0
      LWMPoint3   25,   44,   142
      LWMPoint3   21,   52,   127
 


    LWMPoly3 1, 1, 0,  150, 0, 420, 0
 
      LWMPoint3   30,   60,   255
 



