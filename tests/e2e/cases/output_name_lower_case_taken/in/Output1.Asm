earlier output Output1.Asm
