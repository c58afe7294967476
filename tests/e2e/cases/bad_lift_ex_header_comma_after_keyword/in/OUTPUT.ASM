; an earlier output, kept
