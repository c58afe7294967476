; scaled again
lwmfileheader 768, 2
LWMPoly3 2, 1, 0,  0, 0, 300, 0
 
      LWMPoint3   1,   2,   85
      LWMPoint3   3,   4,   255
 


