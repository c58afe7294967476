third
