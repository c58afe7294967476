; another earlier output, kept
