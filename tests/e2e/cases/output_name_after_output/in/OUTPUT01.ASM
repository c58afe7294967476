earlier output OUTPUT01.ASM
