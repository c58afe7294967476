earlier output output.asm
