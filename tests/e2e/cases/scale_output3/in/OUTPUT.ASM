first
