# The host's side of the start-up benchmark: once the volume of --load is shown (the pending
# drawing done), print "ready" and wait until the benchmark stops the host.
lumora update
puts ready
flush stdout
vwait forever
