lumora load /no/such/volume.nrrd
