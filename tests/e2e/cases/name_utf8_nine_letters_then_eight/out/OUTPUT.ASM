; tiny source
lwmfileheader 513, 2
lwmcellid       16, 400, 120
