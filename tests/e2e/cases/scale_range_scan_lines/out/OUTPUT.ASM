lwmpoint 5, 6
      LWMPoint3  7,  8
   ; LWMPoint3  1,  2,  900
; LWMPoint3  1,  2,  5000
      LWMPoint3  9,  9,  -7 ; one more ; LWMPoint3  1,  2,  -9000
    LWMPoly3 2, 1, 0, -7, 0, 900, 0
 
      LWMPoint3   1,   2,   86
      LWMPoint3   3,   4,   128
 



