earlier output OUTPUT.ASM
