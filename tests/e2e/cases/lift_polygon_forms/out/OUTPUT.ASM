lwmcellid        16, 400, 120
LWMPoly3 0, 1, 0,  0, 0, 0, 0
 
 


LWMPoly3 0, 1, 0,  0, 0, 0, 0
 
 

      LWMPoint3   7,   8,   0

    LWMPoly3ex 5, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   120,   45,   0
      LWMPoint3   256,   256,   0
      LWMPoint3   1,   1,   0
      LWMPoint3   12.5,   .25,   0
      LWMPoint3   3,   9,   0
 


LWMPoly3 3, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   1,   2,   0
      LWMPoint3   3,   4,   0
      LWMPoint3   5,   6,   0
 


LWMPoly3EX 2,1,0,  0, 0, 0, 0
 
      LWMPoint3   11,   12,   0
      LWMPoint3   13,   14,   0
 


  LWMPoly3Ex12, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   21,   22,   0
      LWMPoint3   23,   24,   0
 


LWMPoly3 2.5, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   31,   32,   0
      LWMPoint3   33,   34,   0
      LWMPoint3   35,   36,   0
 


lwmpoint 37, 38
LWMPoly3 -2, 1, 0,  0, 0, 0, 0
 
 

      LWMPoint3   41,   42,   0

; inside the block
LWMPoly3 3, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   1,   1,   0
      LWMPoint3   1,   5,   0
      LWMPoint3   51,   52,   0
 


lwmpoint 53, 54

