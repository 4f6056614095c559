# The main menu on a first start: Enter accepts the consent question over it, and the menu's
# entrance has played out by frame 240.
60 key down return
62 key up return
