lwmfileheader 768, 2
LWMCELLID       16, 400, 120

