lwmfileheader 768
lwmcellid        16, 400, 120

