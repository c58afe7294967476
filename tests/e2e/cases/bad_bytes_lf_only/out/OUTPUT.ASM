lwmfileheader 768, 2 ; version
lwmcellid        16, 400, 120
lwmpoly2 1, 1, 0, 0
lwmpoint 7, 8



