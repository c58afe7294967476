; tiny source
lwmfileheader 768, 2
lwmcellid       16, 400, 120

