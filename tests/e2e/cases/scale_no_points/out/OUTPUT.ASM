lwmcellid        16, 400, 120
LWMPoly3 0, 1, 0,  32000, 0,-32000, 0
 
 


  LWMPoly3 0, 2, 0,  32000, 0,-32000, 0
 
 

after
