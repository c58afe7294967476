; Seeufer „” á ÿ€
lwmfileheader 768, 2 ; Gr”áe
lwmcellid        16, 400, 120
™š LWMPoly3 2, 1, 0,  0, 0, 0, 0
 
      LWMPoint3   10,   20,   0
      LWMPoint3   30,   40,   0
 


Straáe °±²Û

