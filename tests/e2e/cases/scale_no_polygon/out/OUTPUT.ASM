; plain
lwmcellid        16, 400, 120
  

      LWMPoint3   1,   2,   300
      LWMPoint3   3,   4,   700
lwmpoint 5, 6, 10
end ; of file
