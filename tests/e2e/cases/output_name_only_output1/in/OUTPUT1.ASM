earlier output OUTPUT1.ASM
