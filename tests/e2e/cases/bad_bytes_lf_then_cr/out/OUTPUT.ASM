lwmcellid        16, 400, 120
ab

cd
ef

gh


