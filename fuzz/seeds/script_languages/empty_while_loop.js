while (true) { }
