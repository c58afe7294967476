earlier output OUTPUT2.ASM
