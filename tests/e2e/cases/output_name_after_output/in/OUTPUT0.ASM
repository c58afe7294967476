earlier output OUTPUT0.ASM
