// placeholder so the core library has a source before any area lands
